#pragma once

#include "CmdUI.h"

#include <functional>
#include <map>

class CDocument;
class CMainFrame;
class CView;
class CVavApp;

// Where a command is carried out when it arrives: the frame asks the active view, then the
// active document, then itself, then the application (the framework's routing order).
struct CCommandContext {
    CVavApp* pApp = nullptr;
    CMainFrame* pFrame = nullptr;
    CDocument* pDoc = nullptr; // active document, or nullptr
    CView* pView = nullptr;    // active view, or nullptr
};

// Command handlers that subsystems add without deriving from the shell's classes. A handler
// registered for the document owner runs only while a document is active; for the view owner
// only while a view is active. The update function may be empty: the command is then enabled
// whenever its owner exists.
class CCommandRegistry {
public:
    enum class EOwner { App, Frame, Document, View };
    using Run = std::function<void(const CCommandContext&)>;
    using Update = std::function<void(const CCommandContext&, CCmdUI&)>;

    struct CEntry {
        EOwner owner;
        Run run;
        Update update;
    };

    // A later registration for the same id replaces the earlier one.
    void Add(int nId, EOwner owner, Run run, Update update = {});
    void Remove(int nId) { m_entries.erase(nId); }
    const CEntry* Find(int nId) const;

    // Runs the command for the given owner when registered and the owner exists.
    bool Dispatch(int nId, EOwner owner, const CCommandContext& ctx) const;
    bool UpdateUI(CCmdUI& ui, EOwner owner, const CCommandContext& ctx) const;

private:
    std::map<int, CEntry> m_entries;
};
