// nuvdemo: a small tour of the library as it stands.  Builds a collection
// of named strings, saves it in each of the four persistence forms, reads
// each back and prints what came back, with the size of each file.
#include <nuv.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

// Writes the collection to a temporary file in the given form, reads it back, sets bytes to the
// file's size and returns the loaded strings joined with trailing spaces; for example, form 3 uses
// /tmp/nuvdemo.3.
static std::string saveAndLoad(int form, const Nuv_RWSortedVector& names, long& bytes) {
    std::string path = "/tmp/nuvdemo." + std::to_string(form);
    if (form == 1) {
        {
            // The inner scope destroys the writer before the same path is reopened for reading.
            RWFile out(path.c_str(), "wb");
            out << &names;
        }
        RWFile in(path.c_str(), "rb");
        RWCollectable* back = nullptr;
        in >> back;
        // The size is taken by seeking to the end after the load, so it counts the whole file.
        in.SeekToEnd();
        bytes = in.CurOffset();
        std::string text;
        if (auto* v = dynamic_cast<Nuv_RWSortedVector*>(back)) {
            for (size_t i = 0; i < v->entries(); ++i) {
                // The static cast relies on every element being an RWCollectableString, as main
                // inserts.
                text += static_cast<RWCollectableString*>(v->at(i))->data();
                text += ' ';
            }
            // Destroys the loaded strings before the vector holding them is deleted.
            v->clearAndDestroy();
        }
        delete back;
        std::remove(path.c_str());
        return text;
    }
    {
        std::ofstream os(path, std::ios::binary | std::ios::trunc);
        // Forms 2 to 4 each pick a writer here and the matching reader below.
        RWvostream* vs = nullptr;
        if (form == 2) vs = new RWbostream(os);
        if (form == 3) vs = new RWeostream(os, RWeostream::HostEndian);
        if (form == 4) vs = new RWpostream(os);
        *vs << &names;
        vs->flush();
        delete vs;
    }
    std::ifstream is(path, std::ios::binary);
    RWvistream* vi = nullptr;
    if (form == 2) vi = new RWbistream(is);
    if (form == 3) vi = new RWeistream(is);
    if (form == 4) vi = new RWpistream(is);
    RWCollectable* back = nullptr;
    *vi >> back;
    delete vi;
    // Reading may leave eof or fail flags set, and seekg does nothing on a failed stream, so they
    // are cleared first.
    is.clear();
    is.seekg(0, std::ios::end);
    bytes = static_cast<long>(is.tellg());
    std::string text;
    if (auto* v = dynamic_cast<Nuv_RWSortedVector*>(back)) {
        for (size_t i = 0; i < v->entries(); ++i) {
            text += static_cast<RWCollectableString*>(v->at(i))->data();
            text += ' ';
        }
        v->clearAndDestroy();
    }
    delete back;
    std::remove(path.c_str());
    return text;
}

int main() {
    Nuv_RWSortedVector names;
    for (const char* n : {"resistor", "capacitor", "opamp", "vsource", "inductor"}) {
        names.insert(new RWCollectableString(n));
    }
    // Index 0 is empty so form numbers 1 to 4 index the names directly.
    const char* formNames[] = {"", "RWFile", "binary stream", "byte-order-marked stream",
                               "portable text stream"};
    for (int form = 1; form <= 4; ++form) {
        long bytes = 0;
        std::string back = saveAndLoad(form, names, bytes);
        std::cout << "form " << form << " (" << formNames[form] << "), " << bytes
                  << " bytes: " << back << "\n";
    }
    // Destroys the strings inserted above.
    names.clearAndDestroy();
    return 0;
}
