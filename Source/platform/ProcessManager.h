// Stands in for the Process Manager's ExitToShell, backed by the C library's _Exit.
#pragma once

// Ends the process at once, without running static destructors or exit handlers.
// Its only caller gives up on an allocation the heap could not serve, so the process
// reports failure.
[[noreturn]] void ExitToShell();
