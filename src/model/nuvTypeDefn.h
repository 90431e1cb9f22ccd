// Nuv_TypeDefn: the common base of the two shareable type definitions,
// enumerations (Nuv_EnumDefn) and structures or unions (Nuv_CompositeDefn).
// Parameter declarations refer to them by their index in the database's
// parameter-type shared table.
#ifndef NUV_MODEL_TYPEDEFN_H
#define NUV_MODEL_TYPEDEFN_H

#include "nuvSharable.h"

class Nuv_TypeDefn : public Nuv_Sharable {
  public:
    ~Nuv_TypeDefn() override;

    // Registers Nuv_EnumDefn and Nuv_CompositeDefn with the class factory.
    static void init();

  protected:
    Nuv_TypeDefn();
};

#endif  // NUV_MODEL_TYPEDEFN_H
