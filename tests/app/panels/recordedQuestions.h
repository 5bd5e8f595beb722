// A question host that keeps the questions it is shown; the test answers them
// with answerPendingQuestion.
#pragma once

#include <vector>

#include "app/panels/confirmDialog.h"

namespace tevro::test {

struct RecordedQuestionHost : ConfirmHost {
    std::vector<ConfirmOptions> shown;
    RecordedQuestionHost() { registerConfirmHost(this); }
    ~RecordedQuestionHost() override { unregisterConfirmHost(this); }
    void present(const ConfirmOptions& options) override { shown.push_back(options); }
    void clear() override {}
};

}  // namespace tevro::test
