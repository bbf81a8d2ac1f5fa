#pragma once

// Options for tests and benchmarks that run jobs without the registry.
namespace quillon::testing {

// Every option at its default, without touching the registry.
void setDefaultOptions();

} // namespace quillon::testing
