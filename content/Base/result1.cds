ZORBAN LEADERBOARD
version 1
fields Type FIO PlusMinus MillionMinusPM
records 0
end
