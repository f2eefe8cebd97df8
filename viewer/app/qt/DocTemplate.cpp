/*
 * Describes one kind of document window and builds its frame and view through installed factories,
 * defaulting to a plain CMdiChildFrame and no view.
 */
#include "DocTemplate.h"

#include "MdiChildFrame.h"
#include "View.h"

CDocTemplate::CDocTemplate(int nResourceId, QString strDocString, QString strName)
    : m_nResourceId(nResourceId), m_strDocString(std::move(strDocString)),
      m_strName(std::move(strName)) {}

QString CDocTemplate::GetDocStringField(int nIndex) const {
    const QStringList fields = m_strDocString.split(QLatin1Char('\n'));
    // An index outside the fields gives an empty string.
    return nIndex >= 0 && nIndex < fields.size() ? fields[nIndex] : QString();
}

CView* CDocTemplate::CreateView() const {
    return m_fnView ? m_fnView() : nullptr;
}

CMdiChildFrame* CDocTemplate::CreateFrame() const {
    return m_fnFrame ? m_fnFrame() : new CMdiChildFrame;
}
