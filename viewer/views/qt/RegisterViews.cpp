// Plugs the diagram windows into the shell's document templates.
#include "VavApp.h"

void RegisterDiagramViews(CVavApp& /*app*/) {}
