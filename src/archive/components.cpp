#include "archive/components.h"

#include "archive/codeshift.h"
#include "com/registry.h"

namespace zq::archive {

void registerArchiveComponents()
{
    com::Registry::instance().add(QStringLiteral("XQDItemGy.MoveNumberPosition"),
                                  [] { return new MoveNumberPosition(); });
}

}  // namespace zq::archive
