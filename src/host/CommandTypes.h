// One call on the command bridge: a name, one JSON argument object (or raw
// bytes with their path beside them), and exactly one reply.
#pragma once

#include <QByteArray>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "core/base/orderedJson.h"

#include "config/MainWindowCapability.h"

namespace tevro {

using Json = OrderedJson;

struct CommandRequest {
    std::string name;
    // A JSON value (normally an object), or the raw bytes of a file write.
    std::variant<Json, QByteArray> body = Json::object();
    // Values that travel beside a bytes body: the path and the options of a write.
    Json headers = Json::object();
    std::string commandKey;
    std::string windowLabel = "main";
    CommandOrigin origin = CommandOrigin::Local;

    bool hasBytesBody() const { return std::holds_alternative<QByteArray>(body); }
};

class CommandReply {
  public:
    enum class Kind { Value, Bytes, Error };

    static CommandReply value(Json value) {
        return CommandReply(Kind::Value, std::move(value), {}, {});
    }
    static CommandReply bytes(QByteArray bytes) {
        return CommandReply(Kind::Bytes, nullptr, std::move(bytes), {});
    }
    static CommandReply failure(std::string message) {
        return CommandReply(Kind::Error, nullptr, {}, std::move(message));
    }

    Kind kind() const { return _kind; }
    bool isError() const { return _kind == Kind::Error; }
    const Json& json() const { return _value; }
    const QByteArray& data() const { return _bytes; }
    const std::string& error() const { return _error; }

  private:
    CommandReply(Kind kind, Json value, QByteArray bytes, std::string error)
        : _kind(kind),
          _value(std::move(value)),
          _bytes(std::move(bytes)),
          _error(std::move(error)) {}

    Kind _kind;
    Json _value;
    QByteArray _bytes;
    std::string _error;
};

// Delivers exactly one reply, on the thread of the context object (the main
// thread), whichever thread calls it. Later calls are dropped.
class Responder {
  public:
    using Callback = std::function<void(CommandReply)>;

    Responder(QObject* context, Callback callback);
    void operator()(CommandReply reply) const;

  private:
    struct State {
        QPointer<QObject> context;
        Callback callback;
        std::atomic<bool> answered{false};
    };
    std::shared_ptr<State> _state;
};

}  // namespace tevro
