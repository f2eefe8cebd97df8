#pragma once

class CDocument;
class CTransparentBarplot;
class CTranspResults;
class CVavApp;

// The results windows in the shell: the 23 bar-plot commands, the two table commands, the
// bar-plot options, the "Deviation Percent" sheet and the "Reference File" dialog.
void RegisterResultsWindows(CVavApp& app);

// Opens the bar plot of parameter index k for a document: nothing when its window is open,
// the parameter does not exist, all 25 slots are in use or no diagram window is active.
CTransparentBarplot* OpenBarplot(CVavApp& app, CDocument& doc, int k);
// A bar-plot window closed itself: the document forgets and deletes it.
void CloseBarplot(CDocument& doc, CTransparentBarplot* pWnd);
// The table command of a kind: opens the document's window of that kind, or closes it (with a
// beep) when it is already open. Returns the new window.
CTranspResults* ToggleTable(CVavApp& app, CDocument& doc, bool bRelative);
void CloseTable(CDocument& doc, CTranspResults* pWnd);
// Every open bar plot of every document is drawn again.
void RedrawBarplots(CVavApp& app);
