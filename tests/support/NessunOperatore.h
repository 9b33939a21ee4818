/*
 * Implements Operator for tests where nothing may be asked: every question, warning, message,
 * beep, input and dialog throws std::logic_error carrying its text or the dialog's name, so the
 * failing test shows which prompt came unexpectedly.
 */
#pragma once

#include "platform/Operator.h"

#include <stdexcept>

namespace ledrix::test {

// The operator of start-up tests: the data module's creation asks nothing, so any question
// is a failure.
class NessunOperatore : public Operator {
public:
    bool askYesNo(const std::string& text) override { throw std::logic_error(text); }
    bool confirmGoOn(const std::string& text) override { throw std::logic_error(text); }
    bool goOnDespite(Lacuna, const std::string& text) override { throw std::logic_error(text); }
    void warning(const std::string& text) override { throw std::logic_error(text); }
    void showMessage(const std::string& text) override { throw std::logic_error(text); }
    bool conflictDialog(TMemTable&, const std::string&,
                        const std::function<void(bool, const std::string&)>&) override {
        throw std::logic_error("conflictDialog");
    }
    void incompleteCustomersDialog(TMemTable&) override {
        throw std::logic_error("incompleteCustomersDialog");
    }
    void beep(const std::string& reason) override { throw std::logic_error(reason); }
    std::optional<std::string> inputQuery(const std::string& caption, const std::string&,
                                          const std::string&) override {
        throw std::logic_error(caption);
    }
    // Progress and step reports are not questions, so they are accepted and dropped; throwing here
    // would fail any run that merely reports progress.
    void progress(int, int, const std::string&, int) override {}
    void step(const std::string&, long long, long long) override {}
};

} // namespace ledrix::test
