/*
 * Each name is wrapped in a new RWCollectableString that the list deletes on destruction. getName
 * reads the text at the iterator's position, checking the element's type.
 */
#include "nuvNameList.h"

Nuv_NameList::Nuv_NameList() = default;

Nuv_NameList::~Nuv_NameList() { clearAndDestroy(); }

RWCollectableString* Nuv_NameList::appendName(const char* name) {
    RWCollectableString* s = new RWCollectableString(name ? name : "");
    append(s);
    return s;
}

Nuv_NameListIterator::Nuv_NameListIterator(Nuv_NameList& list)
    : RWDlistCollectablesIterator(list) {}

Nuv_NameListIterator::~Nuv_NameListIterator() = default;

const char* Nuv_NameListIterator::getName() const {
    const RWCollectableString* s = dynamic_cast<const RWCollectableString*>(key());
    return s ? s->data() : nullptr;
}
