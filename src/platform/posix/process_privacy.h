// Keeps what the process holds in memory (the telnet password, the key that protects it, an
// update URL's credentials) out of core dumps and away from other processes of the same account.
#pragma once

namespace pinplot {

// Sets the core file size limit to 0, soft and hard, and marks the process not dumpable: no core
// file is written, and debuggers and /proc readers of the same account are refused. Called first
// thing at start; whether both took effect.
bool keepProcessPrivate();

}  // namespace pinplot
