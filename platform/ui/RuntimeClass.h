// Class records for the kind test of framework objects: each class names itself and its base.
// Constant data; any thread may read it.
#pragma once

#include <cstring>

struct CRuntimeClass {
    const char* m_lpszClassName;
    const CRuntimeClass* m_pBaseClass;

    bool IsDerivedFrom(const CRuntimeClass* base) const
    {
        for (const CRuntimeClass* record = this; record; record = record->m_pBaseClass) {
            if (record == base) {
                return true;
            }
        }
        return false;
    }
};
