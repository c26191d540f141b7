#pragma once

#include <string>

namespace testsupport {

// The path of `name` in a folder of the running test's own below the
// temporary folder ($TEST_TMPDIR, $TMPDIR or /tmp), made on first use. The
// folder and everything in it are removed when the test ends; one asked for
// outside a test (in a suite's set-up) lasts until its suite ends. A test run
// leaves nothing behind.
std::string tempPath(const std::string& name);

}  // namespace testsupport
