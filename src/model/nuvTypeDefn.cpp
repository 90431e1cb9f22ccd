/*
 * Registers both shareable type definition classes, enumerations and composites, with the class
 * factory.
 */
#include "nuvTypeDefn.h"

#include "nuvCompositeDefn.h"
#include "nuvEnumDefn.h"

Nuv_TypeDefn::Nuv_TypeDefn() = default;
Nuv_TypeDefn::~Nuv_TypeDefn() = default;

void Nuv_TypeDefn::init() {
    Nuv_EnumDefn::init_rw();
    Nuv_CompositeDefn::init_rw();
}
