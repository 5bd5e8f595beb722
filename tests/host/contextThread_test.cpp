// The application context is built on a thread with an 8 MiB stack, and a
// failure there is reported instead of crashing the program.
#include <gtest/gtest.h>

#include <pthread.h>

#include <stdexcept>

#include "host/hostMain.h"

namespace tevro {
namespace {

TEST(ContextThread, BuildsOnALargeStackAndJoins) {
    std::size_t stack = 0;
    const ContextOutcome outcome = buildContextOnLargeStack([&stack] {
        pthread_attr_t attr;
        pthread_getattr_np(pthread_self(), &attr);
        pthread_attr_getstacksize(&attr, &stack);
        pthread_attr_destroy(&attr);
        return context_thread_main({});
    });
    ASSERT_TRUE(outcome.threadStarted);
    ASSERT_TRUE(outcome.context.has_value());
    EXPECT_GE(stack, CONTEXT_THREAD_STACK_BYTES);
    EXPECT_EQ(outcome.context->config.identifier, "com.vanq.tevrona.desktop");
    EXPECT_EQ(outcome.context->defaultWindowIcon.rgba.size(), 4096u);
}

TEST(ContextThread, AFailureIsCarriedOutOfTheThread) {
    const ContextOutcome outcome =
        buildContextOnLargeStack([]() -> AppContext { throw std::runtime_error("boom"); });
    EXPECT_TRUE(outcome.threadStarted);
    EXPECT_FALSE(outcome.context.has_value());
    EXPECT_TRUE(outcome.failure != nullptr);
}

}  // namespace
}  // namespace tevro
