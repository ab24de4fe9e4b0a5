# SPDX-License-Identifier: GPL-3.0-or-later
# The table the meta-analysis window's tests open, and the figures they look
# for in its tabs, from R 4.2.2 with metafor 3.8.1:
#   Rscript tests/data/meta/raudenbush1985_window.R
# writes raudenbush1985_window.csv (dat.raudenbush1985: yi and vi, the
# tester as the subgroup, weeks as the moderator) and prints the figures.
suppressMessages(library(metafor))
d <- dat.raudenbush1985
out <- data.frame(study = paste(d$author, d$year), yi = as.character(d$yi),
                  vi = as.character(d$vi), subgroup = d$tester, moderator = d$weeks)
write.csv(out, "tests/data/meta/raudenbush1985_window.csv", row.names = FALSE, quote = FALSE)
ctl <- list(threshold = 1e-12, maxiter = 1000, tol = 1e-13)
r <- rma(yi, vi, data = d, control = ctl)
print(r, digits = 4)
print(confint(r, control = ctl), digits = 4)
print(predict(r), digits = 4)
print(regtest(r), digits = 4)
print(ranktest(r), digits = 4)
print(trimfill(r), digits = 4)
print(fsn(yi, vi, data = d), digits = 4)
print(leave1out(r), digits = 4)
print(cumul(r), digits = 4)
print(rma(yi, vi, mods = ~ factor(tester), data = d, control = ctl), digits = 4)
for (g in unique(d$tester)) print(rma(yi, vi, data = d, subset = tester == g, control = ctl), digits = 4)
print(rma(yi, vi, mods = ~ weeks, data = d, control = ctl), digits = 4)
# Egger's p to more digits than regtest() prints, for the report's test:
cat(sprintf("%.6f\n", 2 * pnorm(-2.5262)))
