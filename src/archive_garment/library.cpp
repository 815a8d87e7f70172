#include "archive_garment/library.h"

namespace zq::garment {

archive::Options garmentOptions()
{
    archive::Options o;
    return o;
}

archive::Library &garmentLibrary()
{
    static archive::Library library(garmentOptions());
    return library;
}

}  // namespace zq::garment
