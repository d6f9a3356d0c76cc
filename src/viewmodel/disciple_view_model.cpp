#include "viewmodel/disciple_view_model.h"

#include "managers/disciple_manager.h"
#include "services.h"

void DiscipleViewModelBase::start() {
    if (auto* roster = _services.DiscipleManager.get()) {
        _roster_connection = roster->disciple_list_changed.connect([this] { request_refresh(); });
    }
}
