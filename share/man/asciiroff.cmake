# Spells the letters and signs beyond ASCII of a manual page, as scdoc wrote it, with groff's
# escapes, so that the page renders the same under every locale: man in the C or POSIX locale reads
# a page as ASCII, and warns on (and drops) any other byte. A character without an escape below
# stops the build; add it here.
# Usage: cmake -DINPUT=page.roff -DOUTPUT=page.1 -P asciiroff.cmake
file(READ "${INPUT}" page)
set(fallbacks "")

# escape(CHARACTER ESCAPE [SHOWN]): SHOWN is what a terminal shows for a letter that groff's
# terminal fonts lack (groff has its own terminal form of the others).
function(escape character escape)
    string(FIND "${page}" "${character}" at)
    if(at EQUAL -1)
        return()
    endif()
    string(REPLACE "${character}" "${escape}" replaced "${page}")
    set(page "${replaced}" PARENT_SCOPE)
    if(ARGC GREATER 2)
        set(fallbacks "${fallbacks}.if !c${escape} .char ${escape} ${ARGV2}\n" PARENT_SCOPE)
    endif()
endfunction()

escape("Š" [=[\[vS]]=] S)
escape("š" [=[\[vs]]=] s)
escape("Ž" [=[\[vZ]]=] Z)
escape("ž" [=[\[vz]]=] z)
escape("á" [=[\['a]]=])
escape("é" [=[\['e]]=])
escape("í" [=[\['i]]=])
escape("ó" [=[\['o]]=])
escape("ú" [=[\['u]]=])
escape("ý" [=[\['y]]=])
escape("α" [=[\(*a]=])
escape("−" [=[\[mi]]=])
escape("–" [=[\[en]]=])
escape("—" [=[\[em]]=])
escape("×" [=[\[mu]]=])
escape("“" [=[\[lq]]=])
escape("”" [=[\[rq]]=])
escape("’" [=[\[cq]]=])
escape("…" [=[\[u2026]]=] ...)

string(REGEX MATCH "[^\t\n -~][^\n]*" left "${page}")
if(left)
    message(FATAL_ERROR "${INPUT}: no groff escape for the character that begins \"${left}\"; "
        "add one to ${CMAKE_CURRENT_LIST_FILE}")
endif()
file(WRITE "${OUTPUT}" "${fallbacks}${page}")
