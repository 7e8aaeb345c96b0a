// The constants live in the header; this file keeps the module's pair of files complete.
#include "src/app/common/CommonDefine.h"
