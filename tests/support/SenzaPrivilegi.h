#pragma once

#include <functional>

namespace ledrix::test {

// Runs `azione` in a child process. When the tests run as root the child first becomes the
// unprivileged user nobody, so that read-only files and folders refuse writes as they do for
// the operator. Returns what `azione` returned (0 to 95), 96 when it threw, 97 when the
// privileges could not be dropped, -1 when the child did not end normally. Nothing of the
// child's memory comes back: `azione` reports through its result and the files it leaves.
int senzaPrivilegi(const std::function<int()>& azione);

} // namespace ledrix::test
