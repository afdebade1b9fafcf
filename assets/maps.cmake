# The five round maps: text grids in assets/maps/ turned into five map images stored back to back.
set(ROUND_MAP_GRIDS assets/maps/round1.txt assets/maps/round2.txt assets/maps/round3.txt
                    assets/maps/round4.txt assets/maps/round5.txt)
set(ROUND_MAP_GRID_PATHS "")
foreach(grid ${ROUND_MAP_GRIDS})
  list(APPEND ROUND_MAP_GRID_PATHS ${CMAKE_SOURCE_DIR}/${grid})
endforeach()
fuselark_generated_assets(TOOL mapgen ARGS roundMaps.bin ${ROUND_MAP_GRIDS}
                          OUTPUTS roundMaps.bin DEPENDS ${ROUND_MAP_GRID_PATHS})
