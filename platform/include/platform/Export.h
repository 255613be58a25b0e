#pragma once

// Symbols that a shared library hands to other deliverables.
#define QUORVELLAN_EXPORT __attribute__((visibility("default")))
