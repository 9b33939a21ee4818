#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ledrix::demo {

// Statements of an SQL script, split at ';' outside quotes and comments, without the
// trailing ';'. Pieces with nothing but blanks and comments are left out, and so are the
// isql commands that the API does not take: SET SQL DIALECT, SET NAMES, CREATE DATABASE,
// CONNECT, COMMIT and INPUT.
std::vector<std::string> statementiSql(std::string_view script);

} // namespace ledrix::demo
