// Reply delivery onto the main thread.
#include "host/CommandTypes.h"

#include <QMetaObject>

namespace tevro {

Responder::Responder(QObject* context, Callback callback) : _state(std::make_shared<State>()) {
    _state->context = context;
    _state->callback = std::move(callback);
}

void Responder::operator()(CommandReply reply) const {
    if (_state->answered.exchange(true))
        return;
    auto state = _state;
    QObject* context = state->context.data();
    if (!context)
        return;
    // Always through the event loop, like a settled promise: the caller never
    // sees its callback run inside its own invoke.
    QMetaObject::invokeMethod(
        context,
        [state, reply = std::move(reply)]() mutable {
            if (state->callback)
                state->callback(std::move(reply));
        },
        Qt::QueuedConnection);
}

}  // namespace tevro
