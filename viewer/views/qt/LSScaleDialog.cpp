/*
 * Builds the Light Spring Scale dialog from two labelled pressure fields.
 */
#include "LSScaleDialog.h"

CLSScaleDialog::CLSScaleDialog(QWidget* pParent)
    : CScaleDialog(QStringLiteral("Light Spring Scale"),
                   {{"Max pressure:", 0, 250, 0, 50}, {"Min pressure:", 0, 250, 0, 20}}, pParent) {}
