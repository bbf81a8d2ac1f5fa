#pragma once

#include "host/model/VBIDE.h"

#include <memory>
#include <string>

// The Access application object as the program uses it.
namespace quillon::host::model {

inline constexpr int acModule = 5;

class Module : public ModuleCode {
public:
    virtual std::string Name() const = 0;
    // 0 standard module, 1 class module.
    virtual int Type() const = 0;
};

class Modules {
public:
    virtual ~Modules() = default;
    virtual long Count() const = 0;
    // 0-based, as Access counts its Modules collection.
    virtual std::shared_ptr<Module> Item(long index) const = 0;
    // Raises an error when no open module has the name.
    virtual std::shared_ptr<Module> Item(std::string_view name) const = 0;
};

class AccessApplication : public Application {
public:
    virtual int CurrentObjectType() const = 0;
    virtual std::string CurrentObjectName() const = 0;
    virtual void setCurrentObject(int type, std::string name) = 0;
    virtual std::shared_ptr<model::Modules> Modules() const = 0;
    virtual std::shared_ptr<model::References> References() const = 0;
    // The full path of the open database (CurrentDb.Name); for a folder of text exports the
    // folder, ending in a separator. Empty for a database never saved.
    virtual std::string CurrentDbName() const = 0;
};

} // namespace quillon::host::model
