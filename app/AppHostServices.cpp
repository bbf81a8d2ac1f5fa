#include "app/AppHostServices.h"

#include "composition/IndenterOptions.h"
#include "options/clsOptions.h"

namespace quillon::app {

void AppHostServices::loadOptions() {
    options::loadOptions();
}

void AppHostServices::initialiseIndenter() {
    composition::initialiseIndenter();
}

void AppHostServices::loadKeywords() {
    composition::loadKeywords();
}

bool AppHostServices::readTraceOption() {
    return options::readTraceOption();
}

} // namespace quillon::app
