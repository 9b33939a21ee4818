#pragma once

#include "platform/DateTime.h"

#include <filesystem>
#include <string>

namespace ledrix {

class TConfigurazione;
class TDataModule1;

// The dated subfolder of the exports ("131226") serves every export of its day: an export of
// another period the same day goes into a folder of its own ("131226-2", "131226-3" …)
// instead of replacing the earlier set. A folder holds a set of another period when it has
// export files and the journal's last export into it was not of [dal, al] (or is not in the
// journal). Gives the folder to export into (UTF-8, closing separator): the settings' own
// folder when it is free, when it holds this same period (the question about days already
// exported covers that), when it was chosen for the run (--cartella, the window's picker) or
// when exports go into the save folder itself.
std::string cartellaDelPeriodo(const TConfigurazione& cfg, const std::filesystem::path& giornale,
                               TDateTime dal, TDateTime al);

// Makes the folder of cartellaDelPeriodo the export folder of `dm`'s settings, telling the
// operator when it is not the day's own.
void scegliCartellaDelPeriodo(TDataModule1& dm, TDateTime dal, TDateTime al);

} // namespace ledrix
