// MMDisplayServices: the out-of-line destructor that anchors the interface.
#include "MMDisplayServices.h"

MMDisplayServices::~MMDisplayServices() = default;
