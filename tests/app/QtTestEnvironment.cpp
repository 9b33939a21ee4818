/*
 * Gives every GUI test in the process one LedrixApplication through a gtest global environment,
 * using the offscreen platform unless another one is set. It also provides deliverPostedEvents and
 * PromptScript. PromptScript replaces the callbacks of uiPrompts() with lambdas that record each
 * question, warning, error and picker call and answer from the front of its queues. Its destructor
 * calls resetUiPrompts.
 */
#include "app/QtTestEnvironment.h"

#include "app/LedrixApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace ledrix::test {

namespace {

// One application object for every GUI test of the process: the program's own, with its
// general error handler.
class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // A platform chosen by the caller is kept; otherwise offscreen lets widgets run without a
        // display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<LedrixApplication>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    // argc and argv live in the object because QApplication keeps references to them, so they must
    // outlive app_.
    int argc_ = 1;
    char name_[16] = "test_app";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<LedrixApplication> app_;
};

// Registered during static initialisation, so gtest runs SetUp before the first test and TearDown
// after the last; gtest takes ownership of the environment.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// Takes the front answer, or the caller's fallback when nothing is queued: false for confirmations
// and an empty QString for pickers.
template <class T> T pop(std::deque<T>& q, T fallback) {
    if (q.empty())
        return fallback;
    T v = q.front();
    q.pop_front();
    return v;
}

} // namespace

// sendPostedEvents delivers what is already posted, and processEvents then handles what that
// delivery posted in turn.
void deliverPostedEvents() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

PromptScript::PromptScript() {
    UiPrompts& p = uiPrompts();
    // Each question is recorded with its default, and those whose default is No are listed once
    // more; the answer comes from confirmAnswers, or is false when none is queued.
    p.confirm = [this](QWidget*, const QString& text, DefaultAnswer byDefault) {
        confirmations << text;
        confirmDefaults.push_back(byDefault);
        if (byDefault == DefaultAnswer::No)
            confirmationsNo << text;
        return pop(confirmAnswers, false);
    };
    p.showWarning = [this](QWidget*, const QString& text) { warnings << text; };
    p.showError = [this](QWidget*, const QString& text) { errors << text; };
    // The save and open pickers share fileFilters and fileNames; only saving records a suffix.
    p.saveFileName = [this](QWidget*, const QString& filter, const QString& suffix) {
        fileFilters << filter;
        saveSuffixes << suffix;
        return pop(fileNames, QString());
    };
    p.openFileName = [this](QWidget*, const QString& filter) {
        fileFilters << filter;
        return pop(fileNames, QString());
    };
    p.existingDirectory = [this](QWidget*, const QString& start) {
        folderStarts << start;
        return pop(folders, QString());
    };
}

PromptScript::~PromptScript() {
    resetUiPrompts();
}

} // namespace ledrix::test
