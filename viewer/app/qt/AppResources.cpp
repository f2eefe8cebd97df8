/*
 * Registers the velox Qt resource at most once per process.
 */
#include "AppResources.h"

#include <QtGlobal>

static void InitVeloxResource() {
    Q_INIT_RESOURCE(velox);
}

void InitAppResources() {
    static const bool s_bDone = (InitVeloxResource(), true);
    (void)s_bDone;
}
