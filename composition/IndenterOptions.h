#pragma once

#include "analysis/IndentSettings.h"

namespace quillon::composition {

// The process's options as the indenter's settings, read at every line, so a change in the
// options dialog applies to the next line indented.
class OptionsIndentSettings final : public analysis::IndentSettings {
public:
    int TabSize() const override;
    int CommentsIndentStyle() const override;
    // The cap of the code line being printed.
    int MaxIndent() const override;
};

// What the host entry's start-up calls (HostServices): the process's indenter reads the options
// and is initialised; the keyword table is loaded. False when a failure was reported.
bool initialiseIndenter();
bool loadKeywords();

} // namespace quillon::composition
