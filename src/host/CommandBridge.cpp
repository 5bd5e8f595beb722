// Key check, capability check and routing of every command.
#include "host/CommandBridge.h"

#include <QRandomGenerator>

#include <exception>
#include <new>

namespace tevro {
namespace {

// Takes each command request, checks its key and routes it by name: names with the plugin prefix
// must pass the capability check and go to the service registered under that plugin name, the
// others go to the application handler. One Responder per call carries the reply and keeps only
// the first, so an exception after an answer changes nothing for the caller. Slow work can move to
// the worker pool through answerFromWorker, where exceptions become error replies in the same way.
constexpr const char* PLUGIN_PREFIX = "plugin:";

std::string makeCommandKey() {
    // Four 32-bit words from the system's random source are 16 bytes, which give a key of 32 hex
    // digits.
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

// The system's words for memory that could not be had, as the file commands say it.
constexpr const char* OUT_OF_MEMORY_TEXT = "Cannot allocate memory";

// bad_alloc derives from std::exception, so it must be caught first to get its own text.
std::string textOfException(const std::exception_ptr& thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const std::bad_alloc&) {
        return OUT_OF_MEMORY_TEXT;
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown error";
    }
}

}  // namespace

CommandBridge::CommandBridge(const MainWindowCapability& capability, QObject* parent)
    : QObject(parent), _capability(capability), _commandKey(makeCommandKey()) {
    // At least two threads, so that one long job does not hold up every other one;
    // idealThreadCount may be 1.
    _workers.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
}

CommandBridge::~CommandBridge() {
    _workers.waitForDone();
}

// Services are held by address, so each must outlive its use here. Registering a name again
// replaces the service in the map and adds the name to the order once more.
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
    // A command that throws answers with its error; the responder drops that
    // when the command had answered already.
    const CommandReply outcome = replyOfWork([&] {
        return routeKnown(request, reply) ? CommandReply::value(nullptr)
                                          : CommandReply::failure("Command " + request.name +
                                                                  " not found");
    });
    if (outcome.isError())
        reply(outcome);
}

bool CommandBridge::routeKnown(const CommandRequest& request, const Responder& reply) {
    const std::string& name = request.name;
    if (name.rfind(PLUGIN_PREFIX, 0) != 0)
        return _handler && _handler(request, reply);
    // Checked before the service is looked up, so a name that is not allowed gets this refusal
    // whether or not a service exists for it.
    if (!_capability.allows(name, request.windowLabel, request.origin)) {
        reply(CommandReply::failure("Command " + name + " not allowed by ACL"));
        return true;
    }
    // For "plugin:dialog|open" the bar is at 13, so substr(7, 6) gives "dialog" and the rest is
    // "open"; 7 is the prefix length. Without a bar the whole rest is the plugin name and the
    // command is empty.
    const auto bar = name.find('|');
    const std::string plugin =
        name.substr(7, bar == std::string::npos ? std::string::npos : bar - 7);
    const std::string command = bar == std::string::npos ? std::string() : name.substr(bar + 1);
    const auto it = _services.find(plugin);
    return it != _services.end() && it->second->handle(command, request, reply);
}

CommandReply replyOfWork(const std::function<CommandReply()>& work) {
    try {
        return work();
    } catch (...) {
        return CommandReply::failure(textOfException(std::current_exception()));
    }
}

void answerFromWorker(CommandBridge& bridge, const Responder& reply,
                      std::function<CommandReply()> work) {
    // The job owns copies of the responder and the work, because it runs after this function may
    // have returned.
    bridge.workers().start([reply, work = std::move(work)] { reply(replyOfWork(work)); });
}

}  // namespace tevro
