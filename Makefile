.PHONY: run test bench build fuzz screenshots

run:
	scripts/run.sh

test:
	scripts/test.sh

bench:
	scripts/bench.sh

build:
	scripts/deps.sh
	scripts/build.sh

# Runs the still-image fuzz target for FUZZ_SECONDS (default 600); not part of
# make test.
FUZZ_SECONDS ?= 600
fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) scripts/fuzz.sh

# One picture per state of the window into build/screenshots; not part of
# make test.
screenshots:
	scripts/screenshots.sh
