#pragma once

#include "app/QtTestEnvironment.h"
#include "app/TFormMain.h"
#include "support/PraticaScenario.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ledrix {

class QtOperator;

namespace test {

// The window over practice databases of March 2024, as the window tests open it: the
// extraction exporting to `out` without dated subfolders, the window of 31/03/2024 with the
// range of March, shown. The derived fixture makes its practices in `dir`, then opens it.
class FinestraDiMarzo : public ::testing::Test {
protected:
    // `altreImpostazioni` follow the folder's lines of [Generale] in config.ini; `qt`, when
    // given, answers the window's questions in place of the extraction's scripted operator.
    void apriFinestra(const std::vector<std::string>& pratiche,
                      const std::string& altreImpostazioni = {}, QtOperator* qt = nullptr);
    // The window goes before its data module, both before the derived fixture's members.
    void TearDown() override;

    PromptScript prompts;
    TempDir dir;
    std::filesystem::path out;
    std::unique_ptr<Estrazione> run;
    std::unique_ptr<TFormMain> window;
};

} // namespace test
} // namespace ledrix
