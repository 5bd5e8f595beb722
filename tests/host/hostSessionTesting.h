// A host session over throw-away per-user folders, with secrets in memory.
#pragma once

#include <memory>

#include "config/AppContext.h"
#include "host/HostSession.h"
#include "support/core/testPaths.h"

namespace tevro::test {

// Builds a HostSession whose user folders lie under a temporary root and whose secrets stay in
// memory. Members are destroyed in reverse order, so the session goes before the context and
// folder it was built over.
struct TestHost {
    explicit TestHost(QStringList arguments = {}) : context(generate_context({})) {
        HostOptions options;
        options.arguments = std::move(arguments);
        options.folders = UserFolders::underRoot(QString::fromStdString(root.path().string()),
                                                 QString::fromStdString(context.config.identifier));
        auto backend = std::make_unique<MemorySecretBackend>();
        // Taken before the move below empties backend; it is a borrowed pointer and must not be
        // deleted.
        secrets = backend.get();
        options.secrets = std::move(backend);
        session = std::make_unique<HostSession>(context, std::move(options));
    }

    TempDir root;
    AppContext context;
    MemorySecretBackend* secrets = nullptr;
    std::unique_ptr<HostSession> session;
};

}  // namespace tevro::test
