#pragma once

// State of one command's menu items and buttons, asked of the command's owner before the
// menus open and while the program idles. An owner that knows the command sets what it wants;
// a command nobody knows stays disabled.
class CCmdUI {
public:
    explicit CCmdUI(int nId) : m_nID(nId) {}

    int m_nID;
    bool m_bEnabled = true;
    bool m_bChecked = false;
    bool m_bCheckable = false;

    void Enable(bool b = true) { m_bEnabled = b; }
    void SetCheck(bool b = true) {
        m_bCheckable = true;
        m_bChecked = b;
    }
};

// Something that can carry out commands: the application, the main frame, a document, a view.
class CCommandTarget {
public:
    virtual ~CCommandTarget() = default;
    // Carries out the command; false when this target has no handler for it.
    virtual bool OnCommand(int /*nId*/) { return false; }
    // Fills in the command's state; false when this target has no handler for it.
    virtual bool OnUpdateCommand(CCmdUI& /*ui*/) { return false; }
};
