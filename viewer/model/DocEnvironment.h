#pragma once

#include "Cylinder.h"

#include <string>

class CUserInterface;
class CVavDoc;

// Default colour of cylinder index i (repeats every 8 cylinders); shifts are done in 8 bits.
COLORREF DefaultCylinderColor(int i);

// Process-wide state a document consults: the settings held in memory, the start directory and
// the user interface. The application's settings object implements it; tests override what
// they need. The defaults are those of an empty settings file.
class CDocEnvironment {
public:
    virtual ~CDocEnvironment() = default;

    // "Color Table" entry of cylinder index i, read whenever records are created or loaded.
    virtual COLORREF CylinderColor(int i) const { return DefaultCylinderColor(i); }
    // Default data folder and place of "set1.udv".
    virtual std::string StartDirectory() const { return "."; }
    // Where messages and questions go; nullptr means nobody is asked (answers are "OK"/"No").
    virtual CUserInterface* UI() const { return nullptr; }

    // "Preferences"/"Prompt User Data": every save first shows the user-variables dialog and
    // the additional cylinder data sheet. The replicate command turns it off around its saves.
    virtual bool PromptUserData() const { return m_bPromptUserData; }
    virtual void SetPromptUserData(bool b) { m_bPromptUserData = b; }
    // "Preferences"/"Installation": marine wording ("Ship Name") when true, else "Plant Name".
    virtual bool MarineInstallation() const { return true; }

    // The use-reference flag (off at every start) and "Reference file List"/"Reference 1".
    virtual bool UseReference() const { return m_bUseReference; }
    virtual void SetUseReference(bool b) { m_bUseReference = b; }
    virtual std::string ReferencePath() const { return {}; }
    // Loads the reference measurement at strPath beside doc; the application wires the loader.
    // True when the reference is in place.
    virtual bool LoadReference(CVavDoc& /*doc*/, const std::string& /*strPath*/) { return false; }

    // The framework's recent-file list.
    virtual void AddRecentFile(const std::string& /*strPath*/) {}

    // The one environment documents use unless told otherwise.
    static CDocEnvironment& Default();

private:
    bool m_bPromptUserData = true;
    bool m_bUseReference = false;
};
