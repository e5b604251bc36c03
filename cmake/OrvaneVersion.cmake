# The one place that holds the family's version.
set(ORVANE_VERSION 0.2.0)
