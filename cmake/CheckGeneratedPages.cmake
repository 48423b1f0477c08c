# A test (cmake -P): the pages the build writes into the source tree
# (docs/commands.md from plugin/Lathe.commands, docs/toolbox-binding.md from
# toolbox/binding.table) must be the committed ones. After a build they hold
# what the build generates, so a difference from the last commit is a page
# whose change was left uncommitted, or a committed page the build no longer
# makes. A page written only when its source changes is also held against
# the build's own copy of it (PAGE=COPY in MADE). Outside a git checkout the
# comparison with the last commit is skipped.
#   cmake -DSOURCE=dir -DPAGES=a.md;b.md [-DMADE=b.md=copy] -P CheckGeneratedPages.cmake
foreach(pair ${MADE})
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 page)
  list(GET pair 1 copy)
  file(READ ${SOURCE}/${page} committed)
  file(READ ${copy} made)
  if(NOT committed STREQUAL made)
    message(FATAL_ERROR "${page} is not the page the build makes (${copy}); "
                        "its source, not the page, is where a change goes")
  endif()
endforeach()
find_program(GIT git)
if(GIT)
  execute_process(COMMAND ${GIT} -C ${SOURCE} rev-parse --verify --quiet HEAD
                  RESULT_VARIABLE not_a_checkout OUTPUT_QUIET ERROR_QUIET)
endif()
if(NOT GIT OR not_a_checkout)
  message("generated pages not compared: ${SOURCE} is not a git checkout")
  return()
endif()
execute_process(COMMAND ${GIT} -C ${SOURCE} diff --stat HEAD -- ${PAGES}
                OUTPUT_VARIABLE differences RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "git could not compare the generated pages with the last commit")
endif()
if(NOT differences STREQUAL "")
  message(FATAL_ERROR "The build wrote these pages differently from the last commit; "
                      "commit them with the change that made them:\n${differences}")
endif()
