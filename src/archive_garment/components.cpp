#include "archive_garment/components.h"

namespace zq::garment {

void registerGarmentComponents()
{
}

}  // namespace zq::garment
