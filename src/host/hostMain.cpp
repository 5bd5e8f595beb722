// Start-up: context thread, host assembly, event loop.
#include "host/hostMain.h"

#include <QApplication>
#include <QThread>

#include <cstdio>

#include "host/HostSession.h"

namespace tevro {

// Exit code when the context could not be built.
constexpr int CONTEXT_FAILED_EXIT = 101;

// Brings the program up in a fixed order: the application object, then the context on its own
// thread, then the session and the event loop. The context thread hands its result back through a
// ContextOutcome, which run_app turns into either an exit code with a message on stderr or a
// running host. The calling thread waits for the build, so the two never work on the outcome at
// the same time.
AppContext context_thread_main(EmbeddedAssetTable assets) {
    return generate_context(std::move(assets));
}

ContextOutcome buildContextOnLargeStack(std::function<AppContext()> build) {
    ContextOutcome outcome;
    std::unique_ptr<QThread> thread(QThread::create([&outcome, &build] {
        // An exception must not leave the thread function, so it is kept here for the caller to
        // rethrow.
        try {
            outcome.context = build();
        } catch (...) {
            outcome.failure = std::current_exception();
        }
    }));
    thread->setObjectName("context");
    // The stack size takes effect only when set before start().
    thread->setStackSize(static_cast<uint>(CONTEXT_THREAD_STACK_BYTES));
    thread->start();
    // QThread::start leaves the thread neither running nor finished when it
    // could not be created.
    outcome.threadStarted = thread->isRunning() || thread->isFinished();
    // The thread writes to outcome and calls build by reference, so both must stay alive until it
    // ends. The wait also keeps the QThread from being destroyed while running.
    if (outcome.threadStarted)
        thread->wait();
    return outcome;
}

int run_app(int argc, char* argv[], RunOptions options) {
    QApplication app(argc, argv);
    EmbeddedAssetTable assets = EmbeddedAssetTable::builtIn();
    ContextOutcome outcome =
        buildContextOnLargeStack([&assets] { return context_thread_main(std::move(assets)); });
    if (!outcome.threadStarted) {
        std::fputs("unable to create thread with 8MiB stack\n", stderr);
        return CONTEXT_FAILED_EXIT;
    }
    if (!outcome.context) {
        std::string why = "unknown error";
        // Rethrowing is the way to reach the message inside an exception_ptr; anything not derived
        // from std::exception keeps "unknown error".
        try {
            if (outcome.failure)
                std::rethrow_exception(outcome.failure);
        } catch (const std::exception& e) {
            why = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "building the generated application context panicked: %s\n",
                     why.c_str());
        return CONTEXT_FAILED_EXIT;
    }
    // Refers into outcome, which is declared before the session and so outlives it.
    const AppContext& context = *outcome.context;
    QApplication::setApplicationName(QString::fromStdString(context.config.identifier));
    QApplication::setApplicationDisplayName(QString::fromStdString(context.config.productName));
    QApplication::setApplicationVersion(QString::fromStdString(context.config.version));
    QApplication::setDesktopFileName(QString::fromStdString(context.config.identifier));

    HostOptions hostOptions;
    QStringList arguments = QApplication::arguments();
    // Qt lists the program name first; the session gets what follows it.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    hostOptions.arguments = arguments;
    hostOptions.mountApplication = std::move(options.mountApplication);
    HostSession session(context, std::move(hostOptions));
    session.start();
    return QApplication::exec();
}

int host_main(int argc, char* argv[], RunOptions options) {
    return run_app(argc, argv, std::move(options));
}

}  // namespace tevro
