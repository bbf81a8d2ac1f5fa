#pragma once

#include <QtGlobal>

// Symbols of libhuepane are hidden unless marked; the library itself builds with HUEPANE_LIBRARY.
#if defined(HUEPANE_LIBRARY)
#define HUEPANE_EXPORT Q_DECL_EXPORT
#else
#define HUEPANE_EXPORT Q_DECL_IMPORT
#endif
