#include "tests/support/DefaultOptions.h"

#include "options/OptionTable.h"
#include "options/clsOptions.h"

namespace quillon::testing {

void setDefaultOptions() {
    options::clsOptions& options = options::sharedOptions();
    options = options::clsOptions();
    for (const options::OptionSpec& row : options::optionTable())
        options::setOptionValue(options, row, options::defaultValue(row));
    for (const options::FontElement& element : options::fontElements())
        options.Fonts.Add(element.Element,
                          options::clsFont{element.Name, options::DefaultFontSize, element.Color,
                                           element.Bold, element.Italic, element.Underline});
    options.AddHeader(options::HeaderCodesKey, "{Component Name}", "{Blank}", "{Blank}");
    options.AddHeader(options::FooterCodesKey, "{Blank}", "{Page Number}", "{Datetime}");
}

} // namespace quillon::testing
