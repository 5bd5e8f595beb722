/*
 * Hands jobs to Qt's global thread pool, freely or in turn per key, and posts work back to the
 * application object's thread.
 */
#include "app/project/backgroundWork.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include "core/base/SerialQueues.h"

namespace tevro {

void runInBackground(std::function<void()> job) {
    // The application waits for the global pool before it goes.
    QThreadPool::globalInstance()->start(std::move(job));
}

void runInBackgroundInTurn(const std::string& key, std::function<void()> job) {
    // Static, so that equal keys from different callers share one queue.
    static SerialQueues queues(runInBackground);
    queues.post(key, std::move(job));
}

void onInterfaceThread(std::function<void()> work) {
    // Without an application object the work is dropped, not run.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
    }
}

}  // namespace tevro
