#pragma once

#include <string_view>

namespace ledrix::demo {

// The SQL scripts of the practice and configuration databases (src/demo/schema/practice.sql
// and config.sql), built into the program; the test databases are made from them too, so the
// demo and the tests share one schema.
std::string_view schemaPratica();
std::string_view schemaConfigurazione();

} // namespace ledrix::demo
