// Key check, capability check and routing of every command.
#include "host/CommandBridge.h"

#include <QRandomGenerator>

namespace tevro {
namespace {

constexpr const char* PLUGIN_PREFIX = "plugin:";

std::string makeCommandKey() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray raw(reinterpret_cast<const char*>(words), sizeof words);
    return raw.toHex().toStdString();
}

// Constant-time comparison, so the key cannot be guessed byte by byte.
bool sameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

CommandBridge::CommandBridge(const MainWindowCapability& capability, QObject* parent)
    : QObject(parent), _capability(capability), _commandKey(makeCommandKey()) {
    _workers.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

CommandBridge::~CommandBridge() {
    _workers.waitForDone();
}

void CommandBridge::registerService(PlatformService& service) {
    _services[service.pluginName()] = &service;
    _order.push_back(service.pluginName());
}

void CommandBridge::invoke(const CommandRequest& request, Responder::Callback onReply) {
    const Responder reply(this, std::move(onReply));
    if (!sameKey(request.commandKey, _commandKey)) {
        reply(CommandReply::failure("invalid command key"));
        return;
    }
    route(request, reply);
}

void CommandBridge::route(const CommandRequest& request, const Responder& reply) {
    const std::string& name = request.name;
    const auto notFound = [&] { reply(CommandReply::failure("Command " + name + " not found")); };
    if (name.rfind(PLUGIN_PREFIX, 0) != 0) {
        if (!_handler || !_handler(request, reply))
            notFound();
        return;
    }
    if (!_capability.allows(name, request.windowLabel, request.origin)) {
        reply(CommandReply::failure("Command " + name + " not allowed by ACL"));
        return;
    }
    const auto bar = name.find('|');
    const std::string plugin =
        name.substr(7, bar == std::string::npos ? std::string::npos : bar - 7);
    const std::string command = bar == std::string::npos ? std::string() : name.substr(bar + 1);
    const auto it = _services.find(plugin);
    if (it == _services.end() || !it->second->handle(command, request, reply))
        notFound();
}

void answerFromWorker(CommandBridge& bridge, const Responder& reply,
                      std::function<CommandReply()> work) {
    bridge.workers().start([reply, work = std::move(work)] { reply(work()); });
}

}  // namespace tevro
