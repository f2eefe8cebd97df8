/*
 * Keeps command handlers in a map keyed by command id. Dispatch and UpdateUI look the id up and
 * act only when the entry's owner matches the caller's and that owner is present in the context.
 * UpdateUI enables the command first, so the optional update function only has to disable or check
 * it.
 */
#include "CommandRegistry.h"

namespace {
// App and Frame owners count as always present; only Document and View need a pointer in the
// context.
bool OwnerPresent(CCommandRegistry::EOwner owner, const CCommandContext& ctx) {
    switch (owner) {
    case CCommandRegistry::EOwner::Document:
        return ctx.pDoc != nullptr;
    case CCommandRegistry::EOwner::View:
        return ctx.pView != nullptr;
    default:
        return true;
    }
}
} // namespace

void CCommandRegistry::Add(int nId, EOwner owner, Run run, Update update) {
    m_entries[nId] = CEntry{owner, std::move(run), std::move(update)};
}

const CCommandRegistry::CEntry* CCommandRegistry::Find(int nId) const {
    auto it = m_entries.find(nId);
    return it == m_entries.end() ? nullptr : &it->second;
}

bool CCommandRegistry::Dispatch(int nId, EOwner owner, const CCommandContext& ctx) const {
    const CEntry* e = Find(nId);
    if (!e || e->owner != owner || !e->run || !OwnerPresent(owner, ctx))
        return false;
    // Copy: a handler may replace its own registration.
    Run run = e->run;
    run(ctx);
    return true;
}

bool CCommandRegistry::UpdateUI(CCmdUI& ui, EOwner owner, const CCommandContext& ctx) const {
    const CEntry* e = Find(ui.m_nID);
    if (!e || e->owner != owner || !OwnerPresent(owner, ctx))
        return false;
    ui.Enable(true);
    if (e->update)
        e->update(ctx, ui);
    return true;
}
