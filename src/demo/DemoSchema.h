#pragma once

#include <string_view>

namespace ledrix::demo {

// The SQL scripts of the test fixtures (tests/fixtures/practice.sql and config.sql), built
// into the program so that the demo databases have exactly the schema the tests use.
std::string_view schemaPratica();
std::string_view schemaConfigurazione();

} // namespace ledrix::demo
