/*
 * Both lists are computed once, in the constructors, from the types registered by then, so later
 * registrations do not show up in them.
 */
#include "foundation/static_data/EditorAttributes.h"

namespace pitlune {

LimitToAttribute::LimitToAttribute(const std::string& attribute) {
    for (const TypeInfo* type : TypeRegistry::Known().All()) {
        for (const std::string& carried : type->attributes) {
            if (carried == attribute) m_typeList.push_back(type);
        }
    }
}

LimitToTypeList::LimitToTypeList(LimitToTypeListOptions options, std::vector<const TypeInfo*> types) {
    if (options == LimitToTypeListOptions::SpecifiedOnly) {
        m_typeList = std::move(types);
    } else if (options == LimitToTypeListOptions::SpecifiedAndDerived) {
        std::vector<const TypeInfo*> list;
        for (const TypeInfo* given : types) {
            for (const TypeInfo* type : TypeRegistry::Known().All()) {
                // Null entries among the given types are skipped here, whereas SpecifiedOnly keeps
                // the list as given.
                if (given != nullptr && type->IsAssignableTo(*given)) list.push_back(type);
            }
        }
        // Assigned even when nothing matched: an empty list differs from an absent one.
        m_typeList = std::move(list);
    }
}

}  // namespace pitlune
