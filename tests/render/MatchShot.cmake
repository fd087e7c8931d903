# The game started as a player starts it for a screenshot: a Team Deathmatch room with bots, on
# the first team, under the autopilot, on a fixed seed; the first frame from 600 on with the local
# player alive and the HUD up is written to a PNG (the game fails the run, saying so, when that
# state does not come). Then the picture is checked by the MatchShot tests of tests_render.
#
#   cmake -DON_DISPLAY=... -DZERK=... -DTESTS=... -DCONTENT=... -DOUT=folder -P MatchShot.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(
  COMMAND ${ON_DISPLAY} 1280x1024x24 ${ZERK} --content ${CONTENT}
          --data-dir ${OUT}/data --create r1 --mode "Team Deathmatch" --bots on --team 0
          --autopilot --seed 1 --screenshot ${OUT}/shot.png --screenshot-after 600
          --screenshot-when playing
  OUTPUT_FILE ${OUT}/zerk.log ERROR_FILE ${OUT}/zerk.log
  RESULT_VARIABLE status TIMEOUT 150)
if(NOT status EQUAL 0)
  file(READ ${OUT}/zerk.log log)
  message(FATAL_ERROR "zerk ended with ${status}:\n${log}")
endif()
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ZERK_MATCH_SHOT=${OUT}/shot.png ${TESTS}
          --gtest_filter=MatchShot.*
  OUTPUT_VARIABLE checks ERROR_VARIABLE checks RESULT_VARIABLE status)
message("${checks}")
# A filter that matches nothing passes too: the check must have run.
if(NOT status EQUAL 0 OR NOT checks MATCHES "PASSED  \\] 1 test")
  message(FATAL_ERROR "the picture ${OUT}/shot.png fails its checks (zerk's log: ${OUT}/zerk.log)")
endif()
