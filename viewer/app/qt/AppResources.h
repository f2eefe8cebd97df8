#pragma once

// Registers the shell's pictures (icons, splash, About picture). The library is static, so
// its resources must be registered by a call; repeating the call is harmless.
void InitAppResources();
