# Front door: `make run` plays the game, `make test` runs every test.
JOBS ?= $(shell nproc)

.PHONY: deps test run bench build-dev build-release clean

deps:
	@./scripts/install-deps.sh

build-dev: deps
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

test: build-dev
	ctest --preset dev -j $(JOBS)

run: build-release
	./build/release/platform/desktop/velmira $(ARGS)

bench: build-release
	@for b in build/release/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf build
