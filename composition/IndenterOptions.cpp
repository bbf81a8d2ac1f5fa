#include "composition/IndenterOptions.h"

#include "analysis/basKeywords.h"
#include "analysis/clsIndent.h"
#include "composition/CompositionState.h"
#include "options/clsOptions.h"

namespace quillon::composition {

int OptionsIndentSettings::TabSize() const {
    return options::sharedOptions().TabSize;
}

int OptionsIndentSettings::CommentsIndentStyle() const {
    return options::sharedOptions().CommentsIndentStyle;
}

int OptionsIndentSettings::MaxIndent() const {
    return compositionState().IndentCap;
}

bool initialiseIndenter() {
    static const OptionsIndentSettings settings;
    analysis::clsIndent& indent = analysis::indenter();
    indent.setSettings(&settings);
    return indent.Initialise();
}

bool loadKeywords() {
    return analysis::LoadKeywords();
}

} // namespace quillon::composition
