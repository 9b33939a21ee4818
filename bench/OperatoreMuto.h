#pragma once

#include "platform/Operator.h"

#include <functional>
#include <optional>
#include <string>

namespace ledrix::bench {

// The operator of a measured run: answers Yes (goes on despite every gap), closes the dialogs
// with Cancel, stays silent.
class OperatoreMuto : public Operator {
public:
    bool askYesNo(const std::string&) override { return true; }
    bool confirmGoOn(const std::string&) override { return true; }
    bool goOnDespite(Lacuna, const std::string&) override { return true; }
    void warning(const std::string&) override {}
    void showMessage(const std::string&) override {}
    bool conflictDialog(TMemTable&, const std::string&,
                        const std::function<void(bool, const std::string&)>&) override {
        return false;
    }
    void incompleteCustomersDialog(TMemTable&) override {}
    void beep(const std::string&) override {}
    std::optional<std::string> inputQuery(const std::string&, const std::string&,
                                          const std::string&) override {
        return std::nullopt;
    }
    void progress(int, int, const std::string&, int) override {}
    void step(const std::string&, long long, long long) override {}
};

} // namespace ledrix::bench
